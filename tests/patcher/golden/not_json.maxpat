this is not a patcher
