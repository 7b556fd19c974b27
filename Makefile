# The front door: `make play` and `make test` set up everything a fresh
# Debian 12 machine needs, build the game and its data tree, then play or test.
# `make play` installs and builds only what the game needs; `make test` adds
# the tests' own packages and builds the tests too.

BUILD := build
DATA  := data
JOBS  := $(shell nproc 2>/dev/null || echo 2)
PAQUETES        := tools/debian-packages.txt
PAQUETES_PRUEBA := tools/debian-packages-tests.txt

.PHONY: all packages test-packages game build data play test check bench deb clean sanitize sanitize-build fuzz soak

all: data

packages:
	@sh tools/install-packages.sh $(PAQUETES)

test-packages:
	@sh tools/install-packages.sh $(PAQUETES) $(PAQUETES_PRUEBA)

# First configured without the tests when `make play` comes first; `make
# test` turns them on in the same tree.
$(BUILD)/CMakeCache.txt: | packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTRASTES_PRUEBAS=OFF

# The program and the data tree alone.
game: packages $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tres-trastes datos

# The game, its tools and tests, and the data tree are all CMake targets,
# so one build brings everything up to date and a second one does nothing.
build data: test-packages $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTRASTES_PRUEBAS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: game
	cd data && ../$(BUILD)/tres-trastes

# Every test, of every tier (tests/CMakeLists.txt): the command of CI. A
# real-time test measures the game against the wall clock on a machine that
# may be busy; one that fails is run again, up to three times in all, so a
# moment of lost processor is not taken for a fault, and a fault still fails.
# Two phases: the fast and build tiers keep every processor busy, so they
# run first and as wide as the machine; the tiers that measure against the
# real clock spend most of their time waiting on it, so REAL_JOBS of them
# (half the processors, at least two) run side by side after.
# The data tree is the player's directory of the build tree: the suite must
# leave it as it found it.
REAL_TIERS := realtime|sound|e2e
REAL_JOBS  := $(shell n=$$(( $(JOBS) / 2 )); [ $$n -lt 2 ] && n=2; echo $$n)
test: data
	sh tests/arranque/datos_intactos.sh antes $(DATA) $(BUILD)/datos-antes-de-las-pruebas
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
		"ctest --output-on-failure -j $(JOBS) -LE '$(REAL_TIERS)' --repeat until-pass:3; rapidas=\$$?; \
		ctest --output-on-failure -j $(REAL_JOBS) -L '$(REAL_TIERS)' --repeat until-pass:3 && exit \$$rapidas"; \
	estado=$$?; cd $(CURDIR) && \
	sh tests/arranque/datos_intactos.sh despues $(DATA) $(BUILD)/datos-antes-de-las-pruebas && \
	exit $$estado

# The fast tier alone, for everyday work: no real-time waits, no sound.
check: data
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS) -L fast

# The same build and suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a tree of its own with its own data tree, so build/ and data/ stay as
# they are. Any report fails the test or the run it comes from. The fuzzers
# are left out there: they are sanitized already.
SANITIZE_BUILD := build-sanitize
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
ASAN_BASE      := detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0
UBSAN_BASE     := print_stacktrace=1:halt_on_error=1
SANITIZE_ENV   := ASAN_OPTIONS=$(ASAN_BASE) \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=$(UBSAN_BASE)
# A report from a test that passed when run again still fails the run: the
# address and leak checkers write theirs to files, one per process (a
# child's included); the undefined-behaviour checker, which beside them
# writes only to the error stream, is found in ctest's log of every attempt.
SANITIZE_REPORTS := $(CURDIR)/$(SANITIZE_BUILD)/informes
SANITIZE_LOGS    := ASAN_OPTIONS=$(ASAN_BASE):log_path=$(SANITIZE_REPORTS)/asan

$(SANITIZE_BUILD)/CMakeCache.txt: | test-packages
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRASTES_FUZZ=OFF \
		-DDATA_DIR=$(CURDIR)/$(SANITIZE_BUILD)/data \
		-DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"

sanitize-build: test-packages $(SANITIZE_BUILD)/CMakeCache.txt
	$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The realtime and sound tiers measure the game against the real clock, which
# the sanitizers slow several times over; under them the soak plays in real
# time instead, and those tiers run in `make test`, as does the build tier,
# whose trees are built by the plain compiler. Every end-to-end test runs,
# the one that also listens to the game included; they play in real windows
# against the wall clock, so one that fails is run again as in `make test`.
sanitize: sanitize-build
	rm -rf $(SANITIZE_REPORTS) && mkdir -p $(SANITIZE_REPORTS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) $(SANITIZE_LOGS) xvfb-run -a -s "-screen 0 1280x1024x24" \
		sh -c "ctest --output-on-failure -j $(JOBS) -LE '$(REAL_TIERS)|build' && \
		ctest --output-on-failure -j $(REAL_JOBS) -L e2e --repeat until-pass:3"; \
	estado=$$?; \
	if [ -n "$$(ls -A $(SANITIZE_REPORTS))" ]; then \
		echo "The sanitizers reported:"; cat $(SANITIZE_REPORTS)/*; exit 1; \
	fi; \
	if grep -n -B2 -A8 "runtime error:" $(CURDIR)/$(SANITIZE_BUILD)/Testing/Temporary/LastTest.log; then \
		echo "The sanitizers reported undefined behaviour (above)"; exit 1; \
	fi; exit $$estado

# Each fuzz target for FUZZ_SECONDS seconds from its seeds in fuzz/semillas/,
# under a display: the targets that play music need the library's timer.
FUZZ_SECONDS := 300
fuzz: data
	xvfb-run -a sh fuzz/correr.sh $(BUILD)/fuzz/objetivos $(FUZZ_SECONDS)

# The soak in the sanitized build, in a scratch copy of its data tree; with
# SOAK_SECONDS each song is left after that long (the short form).
SOAK_SECONDS :=
soak: sanitize-build
	sh tests/soak/soak.sh $(SANITIZE_BUILD)/trastes-soak $(SANITIZE_BUILD)/data \
		"$(SANITIZE_ENV)" $(SOAK_SECONDS)

bench: data
	cd data && ../$(BUILD)/tres-trastes-bench
	$(BUILD)/trastes-chart-bench
	$(BUILD)/trastes-biblioteca-bench
	$(BUILD)/trastes-busqueda-bench

# The Debian package, in $(BUILD)/: the installed layout under /usr.
deb: data
	cd $(BUILD) && cpack -G DEB

# Only what the build made goes: the build's own clean knows every file it
# wrote into the data tree, so save.dat and the other files a player's play
# wrote there stay.
# The house style (.clang-format) applied to every C++ file of the project.
# Only for whoever edits code, so not among the packages the build installs.
format:
	@command -v clang-format >/dev/null || { echo "make format needs clang-format: apt-get install clang-format"; exit 1; }
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	if [ -f $(BUILD)/CMakeCache.txt ]; then cmake --build $(BUILD) --target clean; fi
	rm -rf $(BUILD)
	find $(DATA) -mindepth 1 -type d -empty -delete
