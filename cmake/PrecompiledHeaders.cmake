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
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
    add_library(brisquel_qt_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/QtPrecompiledHeader.cpp)
    target_link_libraries(brisquel_qt_pch PRIVATE Qt6::Widgets brisquel_warnings)
    set_target_properties(brisquel_qt_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(brisquel_qt_pch PRIVATE
        <QAbstractItemView> <QAccessible> <QAccessibleWidget> <QApplication> <QByteArray>
        <QCalendarWidget> <QComboBox> <QDir> <QFile> <QHash> <QIcon> <QImage> <QLabel>
        <QLineEdit> <QList> <QListWidget> <QLocale> <QMetaProperty> <QObject> <QPixmap>
        <QPointer> <QRegularExpression> <QString> <QStringList> <QVariant> <QWidget>)
endif()

# brisquel_use_qt_pch(<targets...>)
# Compiles each target's sources with that precompiled header, where there is one.
function(brisquel_use_qt_pch)
    if(TARGET brisquel_qt_pch)
        foreach(target IN LISTS ARGN)
            target_precompile_headers(${target} REUSE_FROM brisquel_qt_pch)
        endforeach()
    endif()
endfunction()
