# The front door: `make` builds, `make run` starts the game, `make test` runs every test.
BUILD_DIR := build
GENERATOR := Ninja
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DMORV_WERROR=ON
endif

.PHONY: all run test bench deps web test-web

all:
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

deps:
	scripts/install-deps

run: deps all
	./$(BUILD_DIR)/morv

test: deps all
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $$(nproc)

bench: deps all
	./$(BUILD_DIR)/morv_step_bench
	if [ -x $(BUILD_DIR)/morv_bench ]; then ./$(BUILD_DIR)/morv_bench; fi

# The browser build: build-web/ holds the page, index.html, morv.js and
# morv.wasm, and nothing else (the build's own files go to build-web-cmake/).
# Debian's Emscripten finds its JavaScript modules (acorn) through NODE_PATH.
# MORV_SOURCE_URL=... puts a link to the source in the page's footer.
WEB_DIR := build-web
web: export NODE_PATH := /usr/share/nodejs
web: deps
	emcmake cmake -S . -B $(WEB_DIR)-cmake -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
		-DMORV_PAGE_DIR=$(abspath $(WEB_DIR)) $(filter -DMORV_WERROR=ON,$(CMAKE_FLAGS)) \
		-DMORV_SOURCE_URL="$(MORV_SOURCE_URL)"
	cmake --build $(WEB_DIR)-cmake

# The page played in headless Chromium against the native program.
test-web: web all
	/usr/bin/python3 tests/web/browser_game.py $(WEB_DIR) $(BUILD_DIR)/morv
