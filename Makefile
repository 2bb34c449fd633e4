# The two commands of the README. Each does its own set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RUN_ARGS ?= --headless

.PHONY: run test deps release dev test-release test-dev clean

run: deps release
	./build/release/lockdown $(RUN_ARGS)

test: deps test-release test-dev

deps:
	@bash scripts/install-deps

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

clean:
	rm -rf build
