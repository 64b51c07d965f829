# A golden transcript (tests/runner/run_golden.cmake) run from WORKDIR made
# fresh, so that what one run wrote never reaches the next.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
include(${RUN_GOLDEN})
