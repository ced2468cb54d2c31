# Run by CPack, before packing and after: signs palvrin.exe in the staging
# folder before the installer and the ZIP are made from it, then the
# installer itself, with Authenticode (SHA-256) through osslsigncode.
# Signing is on when PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY name the
# certificate and its private key (PEM files). PALVRIN_SIGN_PASS_FILE names a
# file holding the key's passphrase; PALVRIN_SIGN_TIMESTAMP_URL a time-stamp
# server (RFC 3161), without which the signature carries no time-stamp.
# PALVRIN_SIGNATURES instead names a folder of signatures taken out of a
# signed release (scripts/check_release.sh): each file gets its own,
# <name>.p7, attached as it was, so that a rebuild can be compared with the
# release byte for byte. osslsigncode checks each signature as it attaches it,
# against the system's certificate authorities or PALVRIN_SIGNATURES_CAFILE.

# CPack runs this script's runs in one CMake, so nothing is left from the last.
unset(signed_copy)
set(cert "$ENV{PALVRIN_SIGN_CERT}")
set(key "$ENV{PALVRIN_SIGN_KEY}")
set(signatures "$ENV{PALVRIN_SIGNATURES}")
if(cert STREQUAL "" AND key STREQUAL "" AND signatures STREQUAL "")
    return()
endif()
if(NOT signatures STREQUAL "" AND NOT (cert STREQUAL "" AND key STREQUAL ""))
    message(FATAL_ERROR "Set PALVRIN_SIGNATURES or PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY, not both")
endif()
if(signatures STREQUAL "" AND (cert STREQUAL "" OR key STREQUAL ""))
    message(FATAL_ERROR "Set both PALVRIN_SIGN_CERT and PALVRIN_SIGN_KEY to sign, or neither")
endif()
foreach(file IN ITEMS "${cert}" "${key}" "$ENV{PALVRIN_SIGN_PASS_FILE}" "${signatures}")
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

# The installer and the ZIP are packed one after the other, each from its own
# copy of palvrin.exe: the second gets the first's signed copy, so that both
# carry the same bytes (a new signature would differ at least in its time).
if(NOT DEFINED CPACK_PACKAGE_FILES)
    file(SHA256 "${unsigned}" digest)
    set(signed_copy "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/palvrin-${digest}.signed.exe")
    if(EXISTS "${signed_copy}")
        file(COPY_FILE "${signed_copy}" "${unsigned}")
        message(STATUS "Signed palvrin.exe as for the package before")
        return()
    endif()
endif()

foreach(file IN LISTS unsigned)
    cmake_path(GET file FILENAME name)
    if(signatures STREQUAL "")
        set(command sign ${options})
        set(by "${cert}")
    else()
        set(command attach-signature -sigin "${signatures}/${name}.p7")
        if(NOT "$ENV{PALVRIN_SIGNATURES_CAFILE}" STREQUAL "")
            list(APPEND command -CAfile "$ENV{PALVRIN_SIGNATURES_CAFILE}")
        endif()
        set(by "the signature in ${signatures}")
    endif()
    # osslsigncode writes a new file; the old one is replaced once it is whole.
    execute_process(COMMAND "${osslsigncode}" ${command} -in "${file}" -out "${file}.signed"
        OUTPUT_VARIABLE said
        ERROR_VARIABLE said
        RESULT_VARIABLE failed)
    if(failed)
        file(REMOVE "${file}.signed")
        message(FATAL_ERROR "Could not sign ${file}:\n${said}")
    endif()
    file(RENAME "${file}.signed" "${file}")
    message(STATUS "Signed ${name} with ${by}")
endforeach()
if(DEFINED signed_copy)
    file(COPY_FILE "${unsigned}" "${signed_copy}")
endif()
