include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(CLI11_FOUND TRUE)
