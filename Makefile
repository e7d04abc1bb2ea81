# Two entry points for a fresh Debian 12 machine:
#   make demo   builds everything and flies the demo encounter in the stand-in simulator
#   make test   builds everything and runs the whole test suite
# Both install what they need first (Debian packages, pinned source packages).

BUILD    ?= build
JOBS     ?= $(shell nproc)
XPLANE   ?= $(BUILD)/xplane
SCENARIO ?=
SECONDS  ?= 180

.PHONY: all setup configure build demo test clean

all: build

setup:
	@bash scripts/install-packages.sh
	@bash scripts/fetch-sources.sh $(BUILD)/deps

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DSELVARA_XPLANE_ROOT=$(abspath $(XPLANE)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD) $(XPLANE) $(SECONDS) $(SCENARIO)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

clean:
	rm -rf $(BUILD)
