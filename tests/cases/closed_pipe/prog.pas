begin x; x; end
