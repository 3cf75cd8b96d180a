# The web build (emcmake): the libraries web/libraries.sh built from Debian's source packages into
# SKIDLINE_WEB_PREFIX stand in for the host's packages, through the find modules in cmake/web/.
if(NOT IS_DIRECTORY "${SKIDLINE_WEB_PREFIX}/lib")
  message(FATAL_ERROR "SKIDLINE_WEB_PREFIX ('${SKIDLINE_WEB_PREFIX}') is not a prefix made by web/libraries.sh; build with ./run web")
endif()
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web)
list(APPEND CMAKE_FIND_ROOT_PATH ${SKIDLINE_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${SKIDLINE_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat ${SKIDLINE_WEB_PREFIX}/include ${SKIDLINE_WEB_PREFIX}/include/recastnavigation)
link_directories(${SKIDLINE_WEB_PREFIX}/lib)
# The advertising and consent SDKs and the scene loader keep their threads, as web workers; every
# object in the module must then be built for shared memory. Scene files report errors by exceptions.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
