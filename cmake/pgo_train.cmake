# Runs the instrumented bench and perft and puts their profile where the optimised build reads
# it. Called with -DTRAIN_DIR (the instrumented build) and -DPROFILE_DIR (the profile folder the
# instrumented programs write to).
file(REMOVE_RECURSE ${PROFILE_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR})
# The bench's search and perft's generation and make/unmake: where the engine spends its time.
execute_process(COMMAND ${TRAIN_DIR}/zantor-bench 8 OUTPUT_QUIET RESULT_VARIABLE bench_status)
execute_process(
  COMMAND ${TRAIN_DIR}/zantor-perft
          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" 4
  OUTPUT_QUIET RESULT_VARIABLE perft_status)
if(NOT bench_status EQUAL 0 OR NOT perft_status EQUAL 0)
  message(FATAL_ERROR "profile training failed (bench: ${bench_status}, perft: ${perft_status})")
endif()
file(TOUCH ${PROFILE_DIR}/profile.stamp)
