!include x64.nsh
Name "libjpeg-turbo SDK for GCC"
OutFile "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}libjpeg-turbo-2.1.5-gcc.exe"
InstallDir "\work\main\build\deps-i686"

SetCompressor bzip2

Page directory
Page instfiles

UninstPage uninstConfirm
UninstPage instfiles

Section "libjpeg-turbo SDK for GCC (required)"
!ifdef WIN64
	${If} ${RunningX64}
	${DisableX64FSRedirection}
	${Endif}
!endif
	SectionIn RO
!ifdef GCC
	IfFileExists $SYSDIR/libturbojpeg.dll exists 0
!else
	IfFileExists $SYSDIR/turbojpeg.dll exists 0
!endif
	goto notexists
	exists:
!ifdef GCC
	MessageBox MB_OK "An existing version of the libjpeg-turbo SDK for GCC is already installed.  Please uninstall it first."
!else
	MessageBox MB_OK "An existing version of the libjpeg-turbo SDK for GCC or the TurboJPEG SDK is already installed.  Please uninstall it first."
!endif
	quit

	notexists:
	SetOutPath $SYSDIR
!ifdef GCC
	File "/work/main/build/deps-i686-src/build-jpeg\libturbojpeg.dll"
!else
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}turbojpeg.dll"
!endif
	SetOutPath $INSTDIR\bin
!ifdef GCC
	File "/work/main/build/deps-i686-src/build-jpeg\libturbojpeg.dll"
!else
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}turbojpeg.dll"
!endif
!ifdef GCC
	File "/work/main/build/deps-i686-src/build-jpeg\libjpeg-62.dll"
!else
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}jpeg62.dll"
!endif
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}cjpeg.exe"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}djpeg.exe"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}jpegtran.exe"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}tjbench.exe"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}rdjpgcom.exe"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}wrjpgcom.exe"
	SetOutPath $INSTDIR\lib
!ifdef GCC
	File "/work/main/build/deps-i686-src/build-jpeg\libturbojpeg.dll.a"
	File "/work/main/build/deps-i686-src/build-jpeg\libturbojpeg.a"
	File "/work/main/build/deps-i686-src/build-jpeg\libjpeg.dll.a"
	File "/work/main/build/deps-i686-src/build-jpeg\libjpeg.a"
!else
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}turbojpeg.lib"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}turbojpeg-static.lib"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}jpeg.lib"
	File "/work/main/build/deps-i686-src/build-jpeg\${BUILDDIR}jpeg-static.lib"
!endif
	SetOutPath $INSTDIR\lib\pkgconfig
	File "/work/main/build/deps-i686-src/build-jpeg\pkgscripts\libjpeg.pc"
	File "/work/main/build/deps-i686-src/build-jpeg\pkgscripts\libturbojpeg.pc"
	SetOutPath $INSTDIR\lib\cmake\libjpeg-turbo
	File "/work/main/build/deps-i686-src/build-jpeg\pkgscripts\libjpeg-turboConfig.cmake"
	File "/work/main/build/deps-i686-src/build-jpeg\pkgscripts\libjpeg-turboConfigVersion.cmake"
	File "/work/main/build/deps-i686-src/build-jpeg\win\libjpeg-turboTargets.cmake"
	File "/work/main/build/deps-i686-src/build-jpeg\win\libjpeg-turboTargets-release.cmake"
!ifdef JAVA
	SetOutPath $INSTDIR\classes
	File "/work/main/build/deps-i686-src/build-jpeg\java\turbojpeg.jar"
!endif
	SetOutPath $INSTDIR\include
	File "/work/main/build/deps-i686-src/build-jpeg\jconfig.h"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\jerror.h"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\jmorecfg.h"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\jpeglib.h"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\turbojpeg.h"
	SetOutPath $INSTDIR\doc
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\README.ijg"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\README.md"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\LICENSE.md"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\example.txt"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\libjpeg.txt"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\structure.txt"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\usage.txt"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\wizard.txt"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\tjexample.c"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\java\TJExample.java"
!ifdef GCC
	SetOutPath $INSTDIR\man\man1
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\cjpeg.1"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\djpeg.1"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\jpegtran.1"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\rdjpgcom.1"
	File "/work/main/build/deps-i686-src/libjpeg-turbo-2.1.5\wrjpgcom.1"
!endif

	WriteRegStr HKLM "SOFTWARE\libjpeg-turbo-gcc 2.1.5" "Install_Dir" "$INSTDIR"

	WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\libjpeg-turbo-gcc 2.1.5" "DisplayName" "libjpeg-turbo SDK v2.1.5 for GCC"
	WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\libjpeg-turbo-gcc 2.1.5" "UninstallString" '"$INSTDIR\uninstall_2.1.5.exe"'
	WriteRegDWORD HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\libjpeg-turbo-gcc 2.1.5" "NoModify" 1
	WriteRegDWORD HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\libjpeg-turbo-gcc 2.1.5" "NoRepair" 1
	WriteUninstaller "uninstall_2.1.5.exe"
SectionEnd

Section "Uninstall"
!ifdef WIN64
	${If} ${RunningX64}
	${DisableX64FSRedirection}
	${Endif}
!endif

	SetShellVarContext all

	DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\libjpeg-turbo-gcc 2.1.5"
	DeleteRegKey HKLM "SOFTWARE\libjpeg-turbo-gcc 2.1.5"

!ifdef GCC
	Delete $INSTDIR\bin\libjpeg-62.dll
	Delete $INSTDIR\bin\libturbojpeg.dll
	Delete $SYSDIR\libturbojpeg.dll
	Delete $INSTDIR\lib\libturbojpeg.dll.a
	Delete $INSTDIR\lib\libturbojpeg.a
	Delete $INSTDIR\lib\libjpeg.dll.a
	Delete $INSTDIR\lib\libjpeg.a
!else
	Delete $INSTDIR\bin\jpeg62.dll
	Delete $INSTDIR\bin\turbojpeg.dll
	Delete $SYSDIR\turbojpeg.dll
	Delete $INSTDIR\lib\jpeg.lib
	Delete $INSTDIR\lib\jpeg-static.lib
	Delete $INSTDIR\lib\turbojpeg.lib
	Delete $INSTDIR\lib\turbojpeg-static.lib
!endif
	Delete $INSTDIR\lib\pkgconfig\libjpeg.pc
	Delete $INSTDIR\lib\pkgconfig\libturbojpeg.pc
	Delete $INSTDIR\lib\cmake\libjpeg-turbo\libjpeg-turboConfig.cmake
	Delete $INSTDIR\lib\cmake\libjpeg-turbo\libjpeg-turboConfigVersion.cmake
	Delete $INSTDIR\lib\cmake\libjpeg-turbo\libjpeg-turboTargets.cmake
	Delete $INSTDIR\lib\cmake\libjpeg-turbo\libjpeg-turboTargets-release.cmake
!ifdef JAVA
	Delete $INSTDIR\classes\turbojpeg.jar
!endif
	Delete $INSTDIR\bin\cjpeg.exe
	Delete $INSTDIR\bin\djpeg.exe
	Delete $INSTDIR\bin\jpegtran.exe
	Delete $INSTDIR\bin\tjbench.exe
	Delete $INSTDIR\bin\rdjpgcom.exe
	Delete $INSTDIR\bin\wrjpgcom.exe
	Delete $INSTDIR\include\jconfig.h
	Delete $INSTDIR\include\jerror.h
	Delete $INSTDIR\include\jmorecfg.h
	Delete $INSTDIR\include\jpeglib.h
	Delete $INSTDIR\include\turbojpeg.h
	Delete $INSTDIR\uninstall_2.1.5.exe
	Delete $INSTDIR\doc\README.ijg
	Delete $INSTDIR\doc\README.md
	Delete $INSTDIR\doc\LICENSE.md
	Delete $INSTDIR\doc\example.txt
	Delete $INSTDIR\doc\libjpeg.txt
	Delete $INSTDIR\doc\structure.txt
	Delete $INSTDIR\doc\usage.txt
	Delete $INSTDIR\doc\wizard.txt
	Delete $INSTDIR\doc\tjexample.c
	Delete $INSTDIR\doc\TJExample.java
!ifdef GCC
	Delete $INSTDIR\man\man1\cjpeg.1
	Delete $INSTDIR\man\man1\djpeg.1
	Delete $INSTDIR\man\man1\jpegtran.1
	Delete $INSTDIR\man\man1\rdjpgcom.1
	Delete $INSTDIR\man\man1\wrjpgcom.1
!endif

	RMDir "$INSTDIR\include"
	RMDir "$INSTDIR\lib\pkgconfig"
	RMDir "$INSTDIR\lib\cmake\libjpeg-turbo"
	RMDir "$INSTDIR\lib\cmake"
	RMDir "$INSTDIR\lib"
	RMDir "$INSTDIR\doc"
!ifdef GCC
	RMDir "$INSTDIR\man\man1"
	RMDir "$INSTDIR\man"
!endif
!ifdef JAVA
	RMDir "$INSTDIR\classes"
!endif
	RMDir "$INSTDIR\bin"
	RMDir "$INSTDIR"

SectionEnd
