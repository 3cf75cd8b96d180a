include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(SQLite3_FOUND TRUE)
