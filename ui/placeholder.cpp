// The window arrives with the next change.
