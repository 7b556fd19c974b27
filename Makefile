# The front door: `make play` and `make test` set up everything a fresh
# Debian 12 machine needs, build the game and its data tree, then play or test.

BUILD := build
DATA  := data
JOBS  := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all packages build data play test check bench deb clean

all: data

packages:
	@sh tools/install-packages.sh

$(BUILD)/CMakeCache.txt: | packages
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# The game, its tools and tests, and the data tree are all CMake targets,
# so one build brings everything up to date and a second one does nothing.
build data: packages $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: data
	cd data && ../$(BUILD)/tres-trastes

# Every test, of every tier (tests/CMakeLists.txt): the command of CI.
test: data
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS)

# The fast tier alone, for everyday work: no real-time waits, no sound.
check: data
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --output-on-failure -j $(JOBS) -L fast

bench: data
	cd data && ../$(BUILD)/tres-trastes-bench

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
