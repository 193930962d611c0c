# Read by ctest after the service tests are listed: the notifications' tests also touch the
# settings (the member's switches honoured by the server), so `ctest -L settings` runs them too.
foreach(_prueba IN LISTS tests_service_TESTS)
  if(_prueba MATCHES "AvisosEnServicio")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "service;settings")
  endif()
  # What a person meets in his chats, his work and his company.
  if(_prueba MATCHES "AvisosEnServicioComoLlegan")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "service;settings;chat;work;company")
  elseif(_prueba MATCHES "AvisosEnServicioPorFunciones")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "service;settings;company")
  endif()
endforeach()
