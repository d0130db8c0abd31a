# The front door: `make` builds, `make run` starts the game, `make test` runs every test.
BUILD_DIR := build
GENERATOR := Ninja
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DMORV_WERROR=ON
endif

.PHONY: all run test bench deps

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
