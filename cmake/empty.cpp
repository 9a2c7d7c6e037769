// Placeholder translation unit: the real code comes from the static core.
