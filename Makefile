BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# CI (which sets CI=true) builds with warnings as errors.
WERROR := $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps configure build run test check-layers bench clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELLUMIX_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts Vellumix in application mode (a tray icon) on the current display.
run: build
	./$(BUILD_DIR)/bin/vellumix

# Checks the layering, builds and runs every test; X11 tests start their own Xvfb, openbox and session bus.
test: check-layers build
	./scripts/run-tests.sh $(BUILD_DIR)

check-layers:
	./scripts/check-layers.sh

bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@echo "Benchmarks are in $(BUILD_DIR)/bench and bench/scripts"

clean:
	rm -rf $(BUILD_DIR)
