set(libraries PTSLStubs)
