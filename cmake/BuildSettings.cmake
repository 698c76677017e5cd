# What a distributor sets with -D. Addresses default to example.com; an empty setting switches its feature off.
set(QM_BUILD_NUMBER 1 CACHE STRING "The bundle's build number; updates compare it")
set(QM_WEBSITE "https://example.com/quillmar" CACHE STRING "The product's web site")
set(QM_SUPPORT_EMAIL "support@example.com" CACHE STRING "Where users write for help")
set(QM_AGREEMENT "" CACHE FILEPATH "The end-user agreement, in Markdown")
set(QM_UPDATE_FEED "" CACHE STRING "The address of the update feed")
set(QM_UPDATE_KEY "" CACHE STRING "The Ed25519 public key that updates are signed under, in base64")
set(QM_LOG_UPLOAD_URL "" CACHE STRING "The address of the log drop")
set(QM_LOG_UPLOAD_KEY "" CACHE STRING "The log drop's key")

if(QM_UPDATE_FEED AND NOT QM_UPDATE_KEY)
    message(FATAL_ERROR "QM_UPDATE_FEED needs QM_UPDATE_KEY: no update is installed unless it is signed")
endif()
