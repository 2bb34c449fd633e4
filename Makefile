# The two commands of the README. Each does its own set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_ARGS ?=
# make fuzz: seconds per fuzz target; make test runs each target for FUZZ_SMOKE_SECONDS.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
# make soak: levels played and worker processes.
SOAK_LEVELS ?= 10000
SOAK_JOBS ?= 4

# make serve: the address to listen on (HOST=0.0.0.0 lets a phone on the same network play).
HOST ?= 127.0.0.1
PORT ?= 8080

.PHONY: run test deps check-deps release dev test-release test-dev fuzz fuzz-smoke soak web serve web-size test-web clean bench bench-instr

run: deps release
	./build/release/lockdown $(RUN_ARGS)

test: deps check-deps test-release test-dev fuzz-smoke test-web

deps:
	@bash scripts/install-deps

# engine/ keeps to its layers: its link graph is its include graph, and it includes nothing of
# game/, sdk/, app/, platform/ or the operating system.
check-deps: deps
	python3 scripts/check-deps

release:
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

test-release: release
	ctest --preset release -j $(JOBS)

test-dev: dev
	ctest --preset dev -j $(JOBS)

fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD_JOBS=$(JOBS) bash scripts/fuzz

fuzz-smoke: deps
	FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) FUZZ_BUILD_JOBS=$(JOBS) bash scripts/fuzz

# Recordings of levels that hung, did not reproduce or overpaid go to build/soak/.
soak: deps release
	./build/release/lockdown-soak --levels $(SOAK_LEVELS) --jobs $(SOAK_JOBS) --keep build/soak

# The web build in build/web/: the SIMD and the plain build (lockdown-simd.js/.wasm and
# lockdown.js/.wasm) with their shared lockdown.data, the page, and brotli copies.
web: deps
	bash scripts/web-build $(JOBS)

serve: web
	HOST=$(HOST) PORT=$(PORT) node web/tools/serve.mjs build/web

web/node_modules/.package-lock.json: web/package-lock.json web/package.json
	bash scripts/web-npm

# Download size and start time against the budget (exit 1 when over).
web-size: web web/node_modules/.package-lock.json
	node web/tools/web-size.mjs

# The browser test (headless Chromium) and the page's own unit tests.
test-web: web web/node_modules/.package-lock.json
	@start=$$(date +%s); cd web && node --test test/*.test.mjs && \
	  echo "test-web: browser and page tests passed in $$(( $$(date +%s) - start )) s"

clean:
	rm -rf build

# Benchmarks of the release build with their budgets (met or missed); the same figures as
# instruction counts under callgrind, which a busy machine does not move.
bench: deps release
	BENCH_JOBS=$(JOBS) bash scripts/bench

bench-instr: deps release
	bash scripts/bench-instr

# The level maps of docs/levels.md, drawn by the game from the current templates.
maps: release
	for n in 0 1 2 3; do ./build/release/lockdown --map $$n docs/maps/level$$n.svg || exit 1; done
