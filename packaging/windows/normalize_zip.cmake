# Run by CPack after packing: makes the ZIP the same bytes for the same
# files. CPack's ZIP lists its members in the order the file system gives
# them, dates them in the local time zone and stores the packer's user and
# group; strip-nondeterminism sorts the members, dates them all at
# SOURCE_DATE_EPOCH (UTC) and zeroes the owner.
set(zips ${CPACK_PACKAGE_FILES})
list(FILTER zips INCLUDE REGEX "\\.zip$")
if(NOT zips)
    return()
endif()
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is unset: scripts/package.sh sets it from the commit")
endif()
find_program(strip_nondeterminism strip-nondeterminism REQUIRED)
foreach(zip IN LISTS zips)
    execute_process(
        COMMAND "${strip_nondeterminism}" --type zip --timestamp "$ENV{SOURCE_DATE_EPOCH}" "${zip}"
        OUTPUT_QUIET
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
