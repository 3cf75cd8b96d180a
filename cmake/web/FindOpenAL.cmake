include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(OpenAL_FOUND TRUE)
