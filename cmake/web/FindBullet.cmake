include(${CMAKE_CURRENT_LIST_DIR}/WebLibraries.cmake)
set(BULLET_INCLUDE_DIRS ${SKIDLINE_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES ${SKIDLINE_WEB_PREFIX}/lib/libBulletDynamics.a ${SKIDLINE_WEB_PREFIX}/lib/libBulletCollision.a
    ${SKIDLINE_WEB_PREFIX}/lib/libLinearMath.a)
set(Bullet_FOUND TRUE)
set(BULLET_FOUND TRUE)
