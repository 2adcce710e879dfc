# The project's single entry point. `make run` and `make test` are the README's two commands.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CTEST_ARGS ?=

.PHONY: deps configure build run server test test-asan test-slow bench fuzz clean

deps:
	@tools/install-deps.sh

configure: deps
	@tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

server: build
	@tools/run-server.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure -LE slow $(CTEST_ARGS)

test-slow: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure -L slow $(CTEST_ARGS)

test-asan: deps
	@tools/configure.sh $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELIX_SANITIZE=ON -DTORNELIX_BENCH=OFF
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest -j $(JOBS) --output-on-failure -LE slow $(CTEST_ARGS)

bench: build
	@for b in $(BUILD)/bench/*Bench; do echo "== $$b"; $$b; done

fuzz: deps
	@CC=clang CXX=clang++ tools/configure.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DTORNELIX_BENCH=OFF
	@cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
