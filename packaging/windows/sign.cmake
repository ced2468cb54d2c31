# Run by CPack, before packing and after: signs palvrin.exe in the staging
# folder before the installer and the ZIP are made from it, then the
# installer itself, with Authenticode (SHA-256) through osslsigncode.
# Signing is on when PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY name the
# certificate and its private key (PEM files). PALVRIN_SIGN_PASS_FILE names a
# file holding the key's passphrase; PALVRIN_SIGN_TIMESTAMP_URL a time-stamp
# server (RFC 3161), without which the signature carries no time-stamp.

set(cert "$ENV{PALVRIN_SIGN_CERT}")
set(key "$ENV{PALVRIN_SIGN_KEY}")
if(cert STREQUAL "" AND key STREQUAL "")
    return()
endif()
if(cert STREQUAL "" OR key STREQUAL "")
    message(FATAL_ERROR "Set both PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY to sign, or neither")
endif()
foreach(file IN ITEMS "${cert}" "${key}" "$ENV{PALVRIN_SIGN_PASS_FILE}")
    if(NOT file STREQUAL "" AND NOT EXISTS "${file}")
        message(FATAL_ERROR "No such file to sign with: ${file}")
    endif()
endforeach()

find_program(osslsigncode osslsigncode REQUIRED)
set(options -certs "${cert}" -key "${key}" -h sha256 -n "${CPACK_PACKAGE_NAME}")
if(NOT "$ENV{PALVRIN_SIGN_PASS_FILE}" STREQUAL "")
    list(APPEND options -readpass "$ENV{PALVRIN_SIGN_PASS_FILE}")
endif()
if(NOT "$ENV{PALVRIN_SIGN_TIMESTAMP_URL}" STREQUAL "")
    list(APPEND options -ts "$ENV{PALVRIN_SIGN_TIMESTAMP_URL}")
endif()

# CPack names the packages it made only after making them.
if(DEFINED CPACK_PACKAGE_FILES)
    set(unsigned ${CPACK_PACKAGE_FILES})
    list(FILTER unsigned INCLUDE REGEX "\\.exe$") # a ZIP carries no signature
else()
    set(unsigned "${CPACK_TEMPORARY_DIRECTORY}/palvrin.exe")
    if(NOT EXISTS "${unsigned}")
        message(FATAL_ERROR "No palvrin.exe to sign in ${CPACK_TEMPORARY_DIRECTORY}")
    endif()
endif()

foreach(file IN LISTS unsigned)
    # osslsigncode writes a new file; the old one is replaced once it is whole.
    execute_process(COMMAND "${osslsigncode}" sign ${options} -in "${file}" -out "${file}.signed"
        OUTPUT_QUIET
        RESULT_VARIABLE failed)
    if(failed)
        file(REMOVE "${file}.signed")
        message(FATAL_ERROR "Could not sign ${file}")
    endif()
    file(RENAME "${file}.signed" "${file}")
    cmake_path(GET file FILENAME name)
    message(STATUS "Signed ${name} with ${cert}")
endforeach()
