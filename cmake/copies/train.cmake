# Runs one copy of an instrumented program on the training input (the
# bench, then the commands in INPUT) and writes its profile afresh; a copy
# this processor cannot run gets none, and is built without one. PROFILE.flags
# tells that compile which: with a profile, a routine it does not find in
# it is an error (the profile does not belong to these objects).
#   cmake -DPROGRAM=... -DCOPY=... -DPROFILE=dir -DINPUT=file -DSTAMP=file -P train.cmake
file(REMOVE_RECURSE ${PROFILE})
file(WRITE ${PROFILE}.flags "-Werror=missing-profile\n")
execute_process(COMMAND ${PROGRAM} ${COPY} bench
                INPUT_FILE ${INPUT} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(err MATCHES "cannot run")
  message(STATUS "training: this processor cannot run the ${COPY} copy, which is built without a profile")
  file(REMOVE_RECURSE ${PROFILE})
  file(WRITE ${PROFILE}.flags "-Wno-missing-profile\n")
elseif(NOT status EQUAL 0 OR NOT out MATCHES "nodes = 5340472" )
  message(FATAL_ERROR "training: the ${COPY} copy of ${PROGRAM} failed (status ${status}):\n${err}")
endif()
file(TOUCH ${STAMP})
