set(libraries PkgConfig::ffmpeg)
