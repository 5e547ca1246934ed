# Makes a throwaway CA and a loopback server certificate signed by it (cmake -P, at build
# time). Nothing here is ever committed: the keys live only in the build tree.
# Input: OUT (folder), OPENSSL (the openssl program).
file(MAKE_DIRECTORY "${OUT}")
set(_ext "${OUT}/server.ext")
file(WRITE "${_ext}"
  "basicConstraints=critical,CA:FALSE\n"
  "keyUsage=critical,digitalSignature,keyEncipherment\n"
  "extendedKeyUsage=serverAuth\n"
  "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n")

function(_run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "openssl failed: ${_err}")
  endif()
endfunction()

_run("${OPENSSL}" req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
     -keyout "${OUT}/ca.key" -out "${OUT}/ca.crt" -days 3650
     -subj "/O=Wrenlo tests/CN=Wrenlo loopback test CA")
_run("${OPENSSL}" req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
     -keyout "${OUT}/server.key" -out "${OUT}/server.csr"
     -subj "/O=Wrenlo tests/CN=localhost")
_run("${OPENSSL}" x509 -req -in "${OUT}/server.csr" -CA "${OUT}/ca.crt" -CAkey "${OUT}/ca.key"
     -CAcreateserial -out "${OUT}/server.crt" -days 825 -extfile "${_ext}")
# A second, unrelated CA: a client that trusts only it must refuse the server.
_run("${OPENSSL}" req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
     -keyout "${OUT}/other-ca.key" -out "${OUT}/other-ca.crt" -days 3650
     -subj "/O=Wrenlo tests/CN=Unrelated test CA")
file(REMOVE "${OUT}/server.csr")
