# The front door: `make` builds, `make run` starts the game, `make test` runs every test,
# `make install` installs (PREFIX, default /usr/local; DESTDIR honoured), `make package`
# builds the Debian package.
BUILD_DIR := build
GENERATOR := Ninja
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DMORV_WERROR=ON
endif
PREFIX := /usr/local
DESTDIR :=

.PHONY: all run test bench deps configure install package

all:
	cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

deps:
	scripts/install-deps

# Configures once; a configured build folder is used as it is.
configure:
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -G $(GENERATOR) $(CMAKE_FLAGS) >/dev/null

# Only the program is built, quietly, and the screen is cleared for the title screen.
run: deps configure
	@echo "Building morv..."
	@cmake --build $(BUILD_DIR) --target morv >$(BUILD_DIR)/run-build.log 2>&1 || \
		{ cat $(BUILD_DIR)/run-build.log; exit 1; }
	@if [ -t 1 ]; then clear; fi
	@./$(BUILD_DIR)/morv

test: deps all
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $$(nproc)

bench: deps all
	./$(BUILD_DIR)/morv_step_bench
	if [ -x $(BUILD_DIR)/morv_bench ]; then ./$(BUILD_DIR)/morv_bench; fi

install: configure
	cmake --build $(BUILD_DIR) --target morv morv_documents
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: deps configure
	cmake --build $(BUILD_DIR) --target morv morv_documents
	cd $(BUILD_DIR) && cpack -G DEB
