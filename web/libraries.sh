#!/usr/bin/env bash
# Builds the libraries the web build links, from Debian's source packages, with emscripten, once per
# set of source versions, into a prefix outside the clone (…/skidline-web/<versions>/prefix):
#   web/libraries.sh PREFIX_FILE   builds what the prefix lacks and writes its path to PREFIX_FILE
# Header-only libraries (glm, nlohmann-json, CLI11, stb, spdlog with fmt) are copied from the
# installed -dev packages, so that the build's include path holds nothing else of the host.
set -euo pipefail
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-2}
sources=(libsdl2 bullet recastnavigation sqlite3 imgui)
recipe=1  # raise when a step below changes what it builds
# Everything is compiled for a module with threads: wasm-ld refuses to mix objects without atomics.
flags="-O2 -pthread"

version_of() { apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }

key="r$recipe"
for s in "${sources[@]}"; do key+="_$s-$(version_of "$s")"; done
root=${XDG_CACHE_HOME:-$HOME/.cache}/skidline-web/${key//[^A-Za-z0-9._+-]/_}
prefix=$root/prefix
mkdir -p "$root/src" "$prefix/lib/pkgconfig" "$prefix/include"

dir_of() { find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }
fetch_sources() {
  [ -f "$root/src/.complete" ] && return 0
  (cd "$root/src" && apt-get source -q "${sources[@]}") >"$root/apt-source.log" 2>&1 \
    || { cat "$root/apt-source.log"; exit 1; }
  touch "$root/src/.complete"
}

step() {  # NAME FUNCTION: runs it unless an earlier build finished it
  [ -f "$prefix/.done-$1" ] && return 0
  echo "web libraries: $1"
  "$2"
  touch "$prefix/.done-$1"
}

cmake_build() {  # NAME SOURCE_DIR cmake-args...
  local name=$1 src=$2; shift 2
  emcmake cmake -S "$src" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$root/$name.configure.log" 2>&1 \
    || { tail -40 "$root/$name.configure.log"; exit 1; }
  { cmake --build "$root/build/$name" -j "$jobs" && cmake --install "$root/build/$name"; } >"$root/$name.build.log" 2>&1 \
    || { tail -40 "$root/$name.build.log"; exit 1; }
}

copy_headers() {
  local d
  for d in nlohmann CLI spdlog fmt glm stb; do
    rm -rf "$prefix/include/$d" && cp -r "/usr/include/$d" "$prefix/include/$d"
  done
}

# libstb's one compiled part the game uses: the PNG writer.
build_stb() {
  printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$root/stb_image_write.c"
  emcc $flags -I"$prefix/include/stb" -c "$root/stb_image_write.c" -o "$root/stb_image_write.o"
  emar rcs "$prefix/lib/libstb.a" "$root/stb_image_write.o"
  printf 'prefix=%s\nName: stb\nDescription: stb\nVersion: 0\nCflags: -I${prefix}/include/stb\nLibs: ${prefix}/lib/libstb.a\n' \
    "$prefix" >"$prefix/lib/pkgconfig/stb.pc"
}

build_sdl() {
  cmake_build sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON
}

build_bullet() {
  cmake_build bullet "$(dir_of bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF
}

build_recast() {
  cmake_build recast "$(dir_of recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
}

# The source package is SQLite's full tree: its amalgamation is generated natively, then compiled.
build_sqlite() {
  local src out=$root/build/sqlite3
  src=$(dir_of sqlite3)
  mkdir -p "$out"
  (cd "$out" && "$src/configure" --disable-tcl && make sqlite3.c) >"$root/sqlite3.build.log" 2>&1 \
    || { tail -40 "$root/sqlite3.build.log"; exit 1; }
  emcc $flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$out/sqlite3.c" -o "$out/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$out/sqlite3.o"
  cp "$out/sqlite3.h" "$out/sqlite3ext.h" "$prefix/include/"
}

# Dear ImGui with the SDL2 and OpenGL 3 (here ES 3.0) backends, as Debian's own build bundles them.
build_imgui() {
  local src out=$root/build/imgui f objects=()
  src=$(dir_of imgui)
  mkdir -p "$out" "$prefix/include/imgui/backends"
  for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    em++ $flags -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$src" -I"$prefix/include/SDL2" -c "$src/$f.cpp" -o "$out/${f##*/}.o"
    objects+=("$out/${f##*/}.o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  printf 'prefix=%s\nName: imgui\nDescription: Dear ImGui\nVersion: 1.86\nCflags: -I${prefix}/include/imgui -I${prefix}/include/imgui/backends -DIMGUI_IMPL_OPENGL_ES3\nLibs: ${prefix}/lib/libimgui.a\n' \
    "$prefix" >"$prefix/lib/pkgconfig/imgui.pc"
}

fetch_sources
step headers copy_headers
step stb build_stb
# SDL's configure links a test program per check and is the slow part; the others build beside it.
{ step sdl2 build_sdl && step imgui build_imgui; } &
sdl=$!
step bullet build_bullet
step recast build_recast
step sqlite3 build_sqlite
wait $sdl
echo "$prefix" >"$1"
