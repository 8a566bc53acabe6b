BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# CI (which sets CI=true) builds with warnings as errors.
WERROR := $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps configure build app run test check-layers bench clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELLUMIX_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# What the application needs and nothing more (no test programs, no benchmarks): the launcher `vellumix` (with
# the libraries and modules it loads).
app: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vellumix

# Starts Vellumix in application mode (a tray icon) on the current display.
run: app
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
