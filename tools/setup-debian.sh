#!/usr/bin/env bash
# Installs the Debian packages that building and testing libKVExport needs.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qtbase5-private-dev libqt5svg5-dev
    libboost-dev zlib1g-dev libcups2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libxml2-utils ccache locales python3 libdxflib-dev clang libclang-rt-14-dev fonts-dejavu-core netpbm libgs-dev ghostscript qt5-image-formats-plugins imagemagick librsvg2-bin poppler-utils libqpdf-dev qpdf cups cups-daemon cups-client printer-driver-cups-pdf libzip-dev libgxps-utils unzip hershey-fonts-data libhersheyfont-dev python3-ezdxf
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
