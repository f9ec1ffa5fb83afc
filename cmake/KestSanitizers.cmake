# KEST_SANITIZE=address builds with ASan and UBSan, KEST_SANITIZE=thread with TSan; each in a build tree of its own.
set(KEST_SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")

if(KEST_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(KEST_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT KEST_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KEST_SANITIZE must be empty, address or thread")
endif()
