# The web build's output folder: the page, the script and module, and the packed assets.
set(SKIDLINE_WEB_OUTPUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where ./run web puts the page and its files")
set(SKIDLINE_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(skidline_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${SKIDLINE_WEB_OUTPUT})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=1GB
    # The SDK worker and a scene load run at once; the rest is room for what comes.
    -sPTHREAD_POOL_SIZE=4
    -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/storage.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${SKIDLINE_WEB_FONT}@${SKIDLINE_WEB_FONT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/storage.js ${CMAKE_SOURCE_DIR}/web/index.html)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${SKIDLINE_WEB_OUTPUT}/index.html)
endfunction()
