include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(spdlog_FOUND TRUE)
