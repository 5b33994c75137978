# The second browser control runs WebKitGTK 4.1 in a helper program of its own
# (browser/scrivo-webkit), built when the library's development files are
# there. The program asks for the library's file before it offers the control
# (app/api/WebKitHelper.cpp), so that a system where the library has gone
# hides the control rather than failing on first use.
pkg_check_modules(WEBKITGTK IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
set(QX_WEBKIT_LIBRARY "")
if(WEBKITGTK_FOUND)
    pkg_get_variable(webkit_libdir webkit2gtk-4.1 libdir)
    file(GLOB webkit_sonames "${webkit_libdir}/libwebkit2gtk-4.1.so.[0-9]*")
    list(FILTER webkit_sonames INCLUDE REGEX "\\.so\\.[0-9]+$")
    list(GET webkit_sonames 0 QX_WEBKIT_LIBRARY)
else()
    message(STATUS "webkit2gtk-4.1 not found: the second browser control is not built")
endif()
