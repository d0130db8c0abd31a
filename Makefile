# The front door: `make` builds, `make run` starts the game, `make test` runs every test.
BUILD_DIR := build
GENERATOR := Ninja
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DMORV_WERROR=ON
endif

.PHONY: all run test bench deps web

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
	./$(BUILD_DIR)/morv_bench

# The browser build: build-web/ holds index.html, morv.js and morv.wasm.
# Debian's Emscripten finds its JavaScript modules (acorn) through NODE_PATH.
WEB_DIR := build-web
web: export NODE_PATH := /usr/share/nodejs
web: deps
	emcmake cmake -S . -B $(WEB_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WEB_DIR)
