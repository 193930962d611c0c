# Read by ctest after the app's tests are listed: the sidebar's unread chats as the chat list
# shows them (the messages of whom the user blocked left out, what was deleted or removed taken
# off) run with the chat label too.
foreach(_prueba IN LISTS tests_app_TESTS)
  if(_prueba MATCHES "ElMarcadorDeChatsNoCuentaLoDeQuienBloqueo|CuentaDeLaVentana\\.Lo(BorradoParaTodos|QuitadoEntero)")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "app;chat")
  endif()
  # The chat she is reading, in its row and in the sidebar's count.
  if(_prueba MATCHES "ChatAbiertoEnLaVentana\\.|Ventana\\.NoLeidos")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "app;chat")
  endif()
endforeach()
