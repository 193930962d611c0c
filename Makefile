# The two set-up commands: `make run` and `make test`. Both install what is
# missing, configure once into build/release and build incrementally.
PRESET   ?= release
BUILD    := build/$(PRESET)
JOBS     ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset $(PRESET)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/tandelo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@set -e; for b in $$(find $(BUILD)/bench -type f -perm -u+x -name 'bench_*' | sort); do \
	  echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen "$$b" $(BENCH_ARGS); done

clean:
	rm -rf build
