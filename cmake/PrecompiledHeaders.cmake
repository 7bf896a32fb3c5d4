# SPDX-License-Identifier: MIT
# Every source of the project parses Qt's headers, and the project is compiled in several builds:
# the Qt headers the toolkit uses most are compiled once per build into one precompiled header,
# which the libraries and tests reuse (brisquel_use_qt_pch).
#
# Only with GCC on Linux. GCC takes a precompiled header whose macros differ from the source's only
# in ones the header does not use (a test's QT_TESTLIB_LIB, for one), and otherwise reads the
# headers as text, so that a reuse never changes what is compiled. Clang refuses a precompiled
# header built with other macros than the source's, which the targets' differ in; the MinGW cross
# builds are left as they were, their compile time not measured with it.
#
# A precompiled header is only taken by code compiled as it was, position-independent or not
# (GCC 14 refuses one of the other kind): there is one of each, and each target takes its kind.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    foreach(kind IN ITEMS pch pch_pic)
        add_library(brisquel_qt_${kind} OBJECT ${CMAKE_CURRENT_LIST_DIR}/QtPrecompiledHeader.cpp)
        target_link_libraries(brisquel_qt_${kind} PRIVATE Qt6::Widgets brisquel_warnings)
        target_precompile_headers(brisquel_qt_${kind} PRIVATE
            <QAbstractItemView> <QAccessible> <QAccessibleWidget> <QApplication> <QByteArray>
            <QCalendarWidget> <QComboBox> <QDir> <QFile> <QHash> <QIcon> <QImage> <QLabel>
            <QLineEdit> <QList> <QListWidget> <QLocale> <QMetaProperty> <QObject> <QPixmap>
            <QPointer> <QRegularExpression> <QString> <QStringList> <QVariant> <QWidget>)
    endforeach()
    set_target_properties(brisquel_qt_pch_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()

# brisquel_use_qt_pch(<targets...>)
# Compiles each target's sources with that precompiled header, where there is one: the
# position-independent one for shared libraries and for targets made position-independent
# before this is called.
function(brisquel_use_qt_pch)
    if(TARGET brisquel_qt_pch)
        foreach(target IN LISTS ARGN)
            get_target_property(type ${target} TYPE)
            get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
            if(pic OR type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
                target_precompile_headers(${target} REUSE_FROM brisquel_qt_pch_pic)
            else()
                target_precompile_headers(${target} REUSE_FROM brisquel_qt_pch)
            endif()
        endforeach()
    endif()
endfunction()
