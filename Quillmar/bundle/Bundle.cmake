# Lays out Quillmar.app around the executable.
set(contents ${PROJECT_BINARY_DIR}/Quillmar.app/Contents)
set_target_properties(Quillmar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${contents}/MacOS)

# Adds an Info.plist key, unless its build setting is empty.
function(optional_key key value)
    if(NOT value STREQUAL "")
        string(REPLACE "&" "&amp;" value "${value}")
        string(REPLACE "<" "&lt;" value "${value}")
        set(optionalKeys "${optionalKeys}\t<key>${key}</key>\n\t<string>${value}</string>\n" PARENT_SCOPE)
    endif()
endfunction()

optional_key(QMUpdateFeedURL "${QM_UPDATE_FEED}")
optional_key(QMUpdatePublicKey "${QM_UPDATE_KEY}")
optional_key(QMLogUploadURL "${QM_LOG_UPLOAD_URL}")
optional_key(QMLogUploadKey "${QM_LOG_UPLOAD_KEY}")
configure_file(bundle/Info.plist.in ${contents}/Info.plist @ONLY)
configure_file(bundle/ffmpeg ${contents}/Helpers/ffmpeg COPYONLY)

file(MAKE_DIRECTORY ${contents}/Resources)
if(QM_AGREEMENT)
    configure_file(${QM_AGREEMENT} ${contents}/Resources/EULA.md COPYONLY)
else()
    file(REMOVE ${contents}/Resources/EULA.md)
endif()

# The notices that the About panel points to, as the installed packages carry them.
function(copy_notice folder package)
    if(EXISTS /usr/share/doc/${package}/copyright)
        configure_file(/usr/share/doc/${package}/copyright ${contents}/Resources/${folder}/copyright COPYONLY)
    endif()
endfunction()

copy_notice(ffmpeg ffmpeg)
copy_notice(qt libqt6core6)
copy_notice(libsodium libsodium23)
