# The unit tests of the command line and of the Linux platform test code outside the core.
if(TARGET test_kommando)
  target_link_libraries(test_kommando PRIVATE pelkon_kommando)
endif()
if(TARGET test_platform)
  target_link_libraries(test_platform PRIVATE pelkon_linux)
endif()
