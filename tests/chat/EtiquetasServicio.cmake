# Read by ctest after the chat tests are listed: an attachment sent to a service under a flood of
# its address group plays against the service's places as well, so `ctest -L service` runs it too.
foreach(_prueba IN LISTS tests_chat_TESTS)
  if(_prueba MATCHES "AdjuntoBajoInundacion")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "chat;service")
  endif()
endforeach()
