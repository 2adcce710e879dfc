# The project's single entry point. `make run` and `make test` are the README's two commands.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
CTEST_ARGS ?=
# The game's run folder for `make run` and `make data`; a second player on this machine takes another.
RUN_DIR    ?= run/game

.PHONY: deps configure build run server check-clang test test-asan test-tsan test-slow update-references bench fuzz clean

deps:
	@tools/install-deps.sh

configure: deps
	@tools/configure.sh $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build data
	@GAME_RUN_DIR=$(RUN_DIR) tools/run.sh $(BUILD)

.PHONY: pictures
# Renders the menus' character and stage pictures into content/pictures/ from the built archives
# (checked in; run again after a character's model or colours or a stage changes), and the roster
# picture of content/README.md from the versus pictures made of them.
pictures: configure
	@cmake --build $(BUILD) --target databuild render_pictures texgen -j $(JOBS)
	@$(BUILD)/tools/databuild/databuild content $(BUILD)/content/game --stage $(BUILD)/content/stage
	@$(BUILD)/tools/pictures/render_pictures
	@$(BUILD)/tools/databuild/databuild content $(BUILD)/content/game --stage $(BUILD)/content/stage
	@cd $(BUILD)/content/stage/data/resource/versus/character && \
	  for c in 0 1 2 3 4 5 6 7; do roster="$$roster image $$((c * 128)) 0 128 256 chr_0$${c}_00.png 0 0 128 256;"; \
	    roster="$$roster image $$((c * 128)) 256 128 21 chr_0$${c}_00.png 128 0 192 32;"; done; \
	  $(CURDIR)/$(BUILD)/tools/texgen/texgen $(CURDIR)/content/pictures/roster.png 1024 277 \
	    fill 0 0 1024 277 303848ff\; $$roster

# The game's archives, from content/manifest.txt into the game's run folder (incremental). The
# test suite makes its own copy in $(BUILD)/content/game, so `make test` does not need this.
.PHONY: data
data: configure
	@cmake --build $(BUILD) --target databuild arctool -j $(JOBS)
	@$(BUILD)/tools/databuild/databuild content $(RUN_DIR)
	@mkdir -p $(RUN_DIR)/lang && cp -u content/lang/tornelix_lang.ini $(RUN_DIR)/lang/  # loose beside config.ini

server: build
	@tools/run-server.sh $(BUILD)

# Every file of the build read by clang too, which warns where GCC does not (tools/check-clang.py).
check-clang: build
	@tools/check-clang.py $(BUILD) $(JOBS)

test: check-clang
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure -LE slow $(CTEST_ARGS)

test-slow: build
	@cd $(BUILD) && ctest -j $(JOBS) --output-on-failure -L slow $(CTEST_ARGS)

test-asan: deps
	@tools/configure.sh $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELIX_SANITIZE=ON -DTORNELIX_BENCH=OFF
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ctest -j $(JOBS) --output-on-failure -LE slow $(CTEST_ARGS)

# By hand, not in CI. llvmpipe draws on the calling thread (LP_NUM_THREADS=0): its own rasterizer
# threads hand work over through futexes that ThreadSanitizer cannot see, and it reports them as races.
test-tsan: deps
	@tools/configure.sh $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORNELIX_SANITIZE_THREAD=ON -DTORNELIX_BENCH=OFF
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@cd $(TSAN_BUILD) && LP_NUM_THREADS=0 ctest -j $(JOBS) --output-on-failure -LE slow $(CTEST_ARGS)

# Rewrites the reference pictures of the frame tests (suites whose names end in Frame) from what the code draws.
update-references: build
	@cd $(BUILD) && TORNELIX_UPDATE_REFERENCES=1 ctest -j $(JOBS) --output-on-failure -R 'Frame\.' $(CTEST_ARGS)

bench: build
	@for b in $(BUILD)/bench/*Bench; do echo "== $$b"; $$b; done

fuzz: deps
	@CC=clang CXX=clang++ tools/configure.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DTORNELIX_BENCH=OFF
	@cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz
