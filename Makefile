# Two entry points for a fresh Debian 12 machine:
#   make demo   builds the plug-in and the stand-in simulator and flies the demo encounter
#               (SCENARIO=name or file picks another scenario, SECONDS=n sets the run length)
#   make test   builds everything and runs the whole test suite
# Both install what they need first (Debian packages, pinned source packages).

BUILD    ?= build
JOBS     ?= $(shell nproc)
XPLANE   ?= $(BUILD)/xplane
SCENARIO ?=
SECONDS  ?=

.PHONY: all setup configure build demo-build demo test clean

all: build

setup:
	@bash scripts/install-packages.sh
	@bash scripts/fetch-sources.sh $(BUILD)/deps

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DSELVARA_XPLANE_ROOT=$(abspath $(XPLANE)) -DSELVARA_JOBS=$(JOBS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The demo needs only the Linux plug-in installed into the stand-in X-Plane folder, and xpsim:
# neither the Windows leg nor the sanitizer leg.
demo-build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target xplane-install-linux xpsim

# The scenario and the length reach the script through the environment, never through the
# recipe's command line, so that no value is read as shell syntax.
demo: export SELVARA_DEMO_SECONDS = $(SECONDS)
demo: export SELVARA_DEMO_SCENARIO = $(SCENARIO)
demo: demo-build
	@bash scripts/demo.sh "$(BUILD)" "$(XPLANE)" "$$SELVARA_DEMO_SECONDS" "$$SELVARA_DEMO_SCENARIO"

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The README's pictures, made anew in docs/ (scripts/screenshots.sh).
screenshots: build
	@bash scripts/screenshots.sh $(BUILD) $(XPLANE)

clean:
	rm -rf $(BUILD)
