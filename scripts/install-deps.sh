#!/usr/bin/env bash
# Installs the Debian packages that building and testing need and a fresh machine may lack.
#   scripts/install-deps.sh          what building and running the programs and the Python
#                                    module needs
#   scripts/install-deps.sh --tests  also what the tests need (X server, XTest, plotting,
#                                    Slurm, munge and GNU Parallel for the cluster tests,
#                                    ffmpeg for the viewer's video recording,
#                                    pytest and matplotlib for the module's)
set -euo pipefail

packages=(g++ cmake make pkg-config freeglut3-dev libglu1-mesa-dev libx11-dev libcli11-dev libxxhash-dev
          libtomlplusplus-dev libgsl-dev libhdf5-dev gnuplot-nox graphviz python3-dev pybind11-dev
          python3-numpy python3-pandas libpng-dev libimgui-dev)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth libxtst-dev ffmpeg
             slurm-wlm munge parallel python3-pytest python3-matplotlib python3-h5py)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}. Install them as root with:" >&2
  echo "  $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
