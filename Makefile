# The front doors: `make run` starts the program, `make test` runs the tests.
# Both install what a fresh Debian 12 machine lacks first.

BUILD   ?= build
TYPE    ?= RelWithDebInfo
WERROR  ?= OFF
PREFIX  ?= /usr/local
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DDOZU_WERROR=$(WERROR) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: deps configure build run test bench demo install clean

deps:
	bash scripts/deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	$(BUILD)/dozu32

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$$(nproc)

# A month of made-up data in a scratch home under the build tree.
DEMO = $(abspath $(BUILD))/demo
demo: build
	rm -rf $(DEMO)
	mkdir -p $(DEMO)/config $(DEMO)/data
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/tools/demolog $(DEMO)
	XDG_CONFIG_HOME=$(DEMO)/config XDG_DATA_HOME=$(DEMO)/data $(BUILD)/dozu32

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
