# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced from the source folder: the flags the program is built with for the Debian package
# (scripts/package.sh), which the test command's build/ takes too, so that one compile serves
# the tests and the package. dpkg-buildflags with all hardening on (bindnow, fortify, stack
# protector, PIE; it maps this folder to "." in what the compiler writes), the Check build type
# (optimised as released) and no -g: the packaged programs are stripped and no debug package is
# made. Sets product_flags (cmake arguments).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
product_cxxflags=" $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) "
product_cxxflags=${product_cxxflags// -g / }
product_cxxflags=$(echo $product_cxxflags)
product_flags=(-DCMAKE_BUILD_TYPE=Check "-DCMAKE_CXX_FLAGS=$product_cxxflags"
               "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
               "-DCMAKE_STRIP=$PWD/packaging/strip.sh")
