# Read by ctest after the app's tests are listed: the areas' first showings play against the work,
# feed, company and settings screens, so their labels run them too.
foreach(_prueba IN LISTS tests_app_TESTS)
  if(_prueba MATCHES "AreasEnReposo")
    set_tests_properties("${_prueba}" PROPERTIES LABELS "app;work;feed;company;settings")
  endif()
endforeach()
