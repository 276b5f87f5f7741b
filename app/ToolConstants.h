#pragma once

#include <string>

// Names of the helper programs, the scene player's folders and executables,
// the archive formats and the plug-in files. The pass phrases of the archive
// formats are settings (ServerConfig::ModelArchivePassword,
// ServerConfig::ScenePackagePassphrase), never constants, and never logged.

// ---- 7-Zip console program and archives ----
inline const std::string EXT_TOOLS_DIR = "ext_tools\\";      // below the program folder
inline const std::string MODEL_7Z_EXE_NAME = "QV_zr.exe";    // beside the model-archive names
inline const std::string MODEL_ARCHIVE_EXT = ".3vq";
inline const std::string SCENE_7Z_EXE_NAME = "QV_zr.exe";    // beside the scene-package names
inline const std::string SCENE_PACKAGE_EXT = ".voqvr";

// ---- Scene player (below the model download folder) ----
inline const std::string UE4_ENGINE_DIR = "nbEngine/";
inline const std::string UE4_BUILD_DIR = "WindowsNoEditor/";
inline const std::string UE4_BUILD_DIR_4_12 = "WindowsNoEditor_4_12/";
inline const std::string UE4_EXE_NAME = "Nimbrel.exe";
inline const std::string UE4_PROCESS_NAME = "Nimbrel-Win32-Shipping.exe";
inline const std::string UE4_SCENE_CONTENT_DIR = "WindowsNoEditor/Nimbrel/Content/download/vray_scene/";
inline const std::string UE4_SHIPPED_ENGINE_DIR = "ext_tools/engine/";  // below the program folder
// Engine prerequisites below UE4_SHIPPED_ENGINE_DIR: the runtime library of
// each word size and the two installers (the second name has no extension).
inline const std::string UE4_RUNTIME_DLL_DIR_X64 = "dll/x64/";
inline const std::string UE4_RUNTIME_DLL_DIR_X86 = "dll/x86/";
inline const std::string UE4_RUNTIME_DLL_NAME = "msvcr120.dll";
inline const std::string UE4_PREREQ_SETUP_NAME = "UE4PrereqSetup_x86.exe";
inline const std::string UE4_RUNTIME_SETUP_NAME = "vcredist_x86_2013";
inline const std::string FR_PLAN_CONFIG_DIR = "FR/planConfig/";
inline const std::string NB_PLAN_CONFIG_DIR = "NB/planConfig/";
inline const std::string BACKUP_DOWNLOAD_DIR = "tmp_back/download/";

// ---- Plug-in files ----
inline const std::string MAX_MODEL_SCRIPT_DIR = "Scripts/max/mod";   // below the program folder
inline const std::string MAX_INIT_SCRIPT = "VOQ_Init.ms";
inline const std::string MAX_SETTINGS_SUBPATH = "/Autodesk/3dsMax/";
inline const std::string SK_PLUGIN_DIR = "sk_plugin/";               // below the program folder
inline const std::string SK_THUMB_PLUGIN = "export_thumb.rbz";

// ---- Crash-report entries ----
inline const std::wstring CRASH_PRODUCT_NAME = L"prod";
inline const std::wstring CRASH_PRODUCT_VALUE = L"voqvr";
inline const std::wstring CRASH_VERSION_NAME = L"ver";
inline const std::wstring CRASH_VERSION_VALUE = L"1.0.08";

// ---- The program itself ----
inline const std::string APP_EXE_NAME = "VOQVR.exe";   // counted among processes, recorded as install path
inline const std::string ZIP_LIBRARY_NAME = "ZLibWrapLib.dll";
