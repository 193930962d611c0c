# The two set-up commands: `make run` and `make test`. Both install what is
# missing, configure once into build/release and build incrementally: `make run` only the
# two programs it may start (the app and the standalone service), `make test` everything.
PRESET   ?= release
BUILD    := build/$(PRESET)
JOBS     ?= $(shell nproc)

.PHONY: all deps configure build programas run escritorio test bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset $(PRESET)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The app and the standalone service, without the tests and benchmarks.
programas: configure
	cmake --build $(BUILD) -j $(JOBS) --target tandelo tandelo-servicio

# Extra arguments for the app, e.g. make run ARGS="--servicio http://127.0.0.1:8787"
run: programas escritorio
	$(BUILD)/src/tandelo $(ARGS)

# The launcher and the tandelo:// handler in the user's applications folder, pointing at this
# build. Never stops the run: without the desktop tools the app still starts.
APLICACIONES ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/applications
escritorio:
	@{ mkdir -p "$(APLICACIONES)" && \
	  sed 's|^Exec=.*|Exec="$(abspath $(BUILD))/src/tandelo" %u|' resources/tandelo.desktop > "$(APLICACIONES)/tandelo.desktop" && \
	  { ! command -v update-desktop-database >/dev/null 2>&1 || update-desktop-database -q "$(APLICACIONES)" || true; } && \
	  { ! command -v xdg-mime >/dev/null 2>&1 || xdg-mime default tandelo.desktop x-scheme-handler/tandelo || true; } ; } \
	  || echo "aviso: no se pudo instalar el lanzador de Tandelo en $(APLICACIONES); se sigue sin él"

# With a throwaway PostgreSQL cluster, so the shared store's tests run too.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/con-postgres ctest --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@$(CURDIR)/scripts/con-postgres bash -c 'set -e; for b in $$(find $(BUILD)/bench -type f -perm -u+x -name "bench_*" | sort); do \
	  echo "== $$(basename $$b)"; QT_QPA_PLATFORM=offscreen "$$b" "$$@"; done' bench $(BENCH_ARGS)

# The fuzz targets (docs/fuzz.md): clang with libFuzzer, ASan and UBSan, in build/fuzz; each runs
# FUZZ_SEGUNDOS seconds on its corpus, FUZZ_JOBS at once (CI gives one per core).
FUZZ_SEGUNDOS ?= 30
FUZZ_JOBS     ?= 3
CCACHE        := $(shell command -v ccache 2>/dev/null)
fuzz: deps
	cmake --preset fuzz -DTANDELO_FUZZ_SEGUNDOS=$(FUZZ_SEGUNDOS) \
	  $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache) >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzzers
	cd build/fuzz && ctest -L fuzz --output-on-failure -j $(FUZZ_JOBS)

clean:
	rm -rf build
