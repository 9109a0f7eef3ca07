#!/usr/bin/env bash
# The consumer test: installs the build into a folder of its own, builds the host program of
# this folder against the installed package alone (with CMake, and with the pkg-config file),
# runs it on the sample plan and reads the PDF it plotted with pdfinfo; then the installed
# kvplot plots the sample plan to PDF and DWFx (read by pdfinfo and xpstopng).
# Usage: run-consumer-test.sh BUILD_DIR WORK_DIR SAMPLE.dxf [SANITIZER FLAGS]
# (the compiler flags the installed libraries were built with, given to the host as well)
set -euo pipefail
build="$1" work="$2" sample="$3" sanitizers="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
# Only the prefix is searched: neither the build folder nor the source tree.
cmake -S "$here" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
      -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >"$work/configure.log"
cmake --build "$work/build" -j 2 >"$work/build.log"
# Every header folder and library of the consumer's compile and link lines is the prefix's or
# the system's.
strays=$(grep -E '^ *(INCLUDES|LINK_LIBRARIES|LINK_PATH) =' "$work/build/build.ninja" | tr ' ' '\n' |
         sed -e 's/^-isystem//' -e 's/^-I//' -e 's/^-L//' -e 's/^-Wl,-rpath,//' | tr ':' '\n' |
         grep '^/' | grep -v -e "^$work/prefix/" -e '^/usr/' || true)
if [ -n "$strays" ]; then
    echo "the consumer's build reaches outside the installed package:" >&2
    echo "$strays" >&2
    exit 1
fi
env -u LD_LIBRARY_PATH "$work/build/plot_sample_plan" "$sample" Plan "$work/plan.pdf"
pdfinfo "$work/plan.pdf"

# The same host through the pkg-config file (Qt's flags come from Qt's own files).
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 -fPIC $sanitizers "$here/PlotSamplePlan.cpp" -o "$work/plot_sample_plan_pc" \
    $(pkg-config --cflags --libs KVExport) -Wl,-rpath,"$work/prefix/lib"
env -u LD_LIBRARY_PATH "$work/plot_sample_plan_pc" "$sample" Plan "$work/plan-pc.pdf" >/dev/null
pdfinfo "$work/plan-pc.pdf" | grep -E '^Pages:'

# The installed programs load the prefix's libraries, not the build folder's.
for program in kvplot kvimport kvprintconfig; do
    if env -u LD_LIBRARY_PATH ldd "$work/prefix/bin/$program" | grep -E 'lib(KVExport|TD_Db|YRKERNEL)' | grep -v -F "$work/prefix/"; then
        echo "$program does not load its libraries from the prefix" >&2
        exit 1
    fi
done
env -u LD_LIBRARY_PATH "$work/prefix/bin/kvplot" "$sample" --layout Plan -o "$work/kvplot.pdf" --quiet
pdfinfo "$work/kvplot.pdf" | grep -E '^Pages:'
env -u LD_LIBRARY_PATH "$work/prefix/bin/kvplot" "$sample" --layout Plan -o "$work/kvplot.dwfx" --quiet
xpstopng -r 20 "$work/kvplot.dwfx" "$work/kvplot-dwfx"
test -s "$work/kvplot-dwfx-1.png"
echo "kvplot from the prefix wrote kvplot.pdf and kvplot.dwfx"
