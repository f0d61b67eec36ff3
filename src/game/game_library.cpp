// The game library; every game component registers itself from its own file.
