# The front door: `make` builds, `make run` starts the game, `make test` runs every test,
# `make install` installs (PREFIX, default /usr/local; DESTDIR honoured), `make package`
# builds the Debian package. Each installs first the Debian packages its task needs, one set
# of scripts/install-deps (`make deps` installs every set).
BUILD_DIR := build
GENERATOR := Ninja
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DMORV_WERROR=ON
endif
PREFIX := /usr/local
DESTDIR :=

.PHONY: all run test bench deps deps-run deps-test deps-web deps-package configure install \
	package web test-web

all:
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

deps:
	scripts/install-deps

deps-run deps-test deps-web deps-package:
	scripts/install-deps $(@:deps-%=%)

# Configures once; a configured build folder is used as it is.
configure:
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS) >/dev/null

# Only the program is built, quietly, and the screen is cleared for the title screen.
run: deps-run configure
	@echo "Building morv..."
	@cmake --build $(BUILD_DIR) --target morv >$(BUILD_DIR)/run-build.log 2>&1 || \
		{ cat $(BUILD_DIR)/run-build.log; exit 1; }
	@if [ -t 1 ]; then clear; fi
	@./$(BUILD_DIR)/morv

test: deps-test all
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $$(nproc)

bench: deps-run all
	./$(BUILD_DIR)/morv_step_bench
	if [ -x $(BUILD_DIR)/morv_bench ]; then ./$(BUILD_DIR)/morv_bench; fi
	if [ -d $(BUILD_DIR)/python/morv ]; then \
		PYTHONPATH=$(BUILD_DIR)/python /usr/bin/python3 bench/python_speed.py $(BUILD_DIR)/morv; fi

# The Python module too, where the build has it (pybind11 and NumPy found).
INSTALLED_TARGETS = morv morv_documents $$(cmake --build $(BUILD_DIR) --target help | grep -q '^morv_python:' && echo morv_python)

install: configure
	cmake --build $(BUILD_DIR) --target $(INSTALLED_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: deps-package configure
	cmake --build $(BUILD_DIR) --target $(INSTALLED_TARGETS)
	cd $(BUILD_DIR) && cpack -G DEB

# The browser build: build-web/ holds the page, index.html, morv.js and
# morv.wasm, and nothing else (the build's own files go to build-web-cmake/).
# Debian's Emscripten finds its JavaScript modules (acorn) through NODE_PATH.
# MORV_SOURCE_URL=... puts a link to the source in the page's footer.
WEB_DIR := build-web
web: export NODE_PATH := /usr/share/nodejs
web: deps-web
	emcmake cmake -S . -B $(WEB_DIR)-cmake -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
		-DMORV_PAGE_DIR=$(abspath $(WEB_DIR)) $(filter -DMORV_WERROR=ON,$(CMAKE_FLAGS)) \
		-DMORV_SOURCE_URL="$(MORV_SOURCE_URL)"
	cmake --build $(WEB_DIR)-cmake

# The page played in headless Chromium against the native program.
test-web: deps-web web all
	/usr/bin/python3 tests/web/browser_game.py $(WEB_DIR) $(BUILD_DIR)/morv
	/usr/bin/python3 tests/web/browser_lab.py $(WEB_DIR)
