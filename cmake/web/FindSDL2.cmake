include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(SDL2_FOUND TRUE)
