# Sanitizer builds (the asan and tsan presets). Every target of the tree is
# instrumented alike -- library, tests, hosts and GoogleTest -- because the
# export tests load the library with dlopen: the sanitizer runtime lives in
# the instrumented program and serves the library it loads.
set(ZANTRIX_SANITIZE "" CACHE STRING
    "Sanitizers for every target, e.g. 'address;undefined' or 'thread' (empty: none)")

if(ZANTRIX_SANITIZE)
  list(JOIN ZANTRIX_SANITIZE "," zantrix_sanitizers)
  add_compile_options(-fsanitize=${zantrix_sanitizers} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${zantrix_sanitizers})
  message(STATUS "Sanitizers: ${zantrix_sanitizers}")
endif()
